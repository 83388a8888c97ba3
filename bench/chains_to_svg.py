#!/usr/bin/env python3
"""Turns a set of pieces from ../shared/bench/gen_chains.py into an SVG drawing for
`curvewright join`: one two-anchor <path> per line, in the file's order.

usage: chains_to_svg.py chains_N.txt [--out chains_N.svg]
The chains lie in a 10000 x 10000 box; the page is that box with y up (SVG y = 10000 - y), so
artwork coordinates are the generator's own.
"""
import argparse

BOX = 10000.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("chains")
    ap.add_argument("--out")
    a = ap.parse_args()
    out = a.out or a.chains.rsplit(".", 1)[0] + ".svg"
    with open(a.chains) as f, open(out, "w") as svg:
        svg.write('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">\n'
                  % (BOX, BOX, BOX, BOX))
        for i, line in enumerate(f):
            x0, y0, x1, y1 = (float(v) for v in line.split())
            svg.write('  <path id="p%d" d="M %.6f %.6f L %.6f %.6f" style="fill:none;stroke:#000000"/>\n'
                      % (i, x0, BOX - y0, x1, BOX - y1))
        svg.write("</svg>\n")
    print("wrote %s" % out)


if __name__ == "__main__":
    main()
