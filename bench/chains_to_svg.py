#!/usr/bin/env python3
"""Turns a set of pieces from ../shared/bench/gen_chains.py into an SVG drawing for
`curvewright join`: one two-anchor <path> per piece, in the file's order, written in one of
several layouts, so that the same pieces can be timed however a file happens to be written.

usage: chains_to_svg.py chains_N.txt [--layout NAME] [--out chains_N[-NAME].svg]

layouts (artwork coordinates are the generator's own in every one):
  indented  two-space indentation, six decimals, style attributes, ids (the default)
  flat      one element a line, no indentation, the generator's 17 significant digits,
            presentation attributes, ids
  oneline   the whole drawing on one line, six decimals, style attributes, no ids
  nested    groups of 100 paths, ten of them in each outer group (two deep), six decimals
  group     every path in one group, indented, six decimals, style attributes, ids
  layers    ten layers holding translated groups of 100 paths, tab indentation, numbers with
            exponents, presentation attributes, no ids
The chains lie in a 10000 x 10000 box; the page is that box with y up (SVG y = 10000 - y).
"""
import argparse

BOX = 10000.0
GROUP = 100        # paths per group (nested, layers)
OUTER = 10         # groups per outer group (nested)
LAYERS = 10


def pieces(path):
    with open(path) as f:
        for line in f:
            x0, y0, x1, y1 = (float(v) for v in line.split())
            yield x0, BOX - y0, x1, BOX - y1


def one_a_line(path_format):
    """A layout of one <path> a line, written by path_format % (index, x0, y0, x1, y1)."""
    def write(ps, out):
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">\n'
                  % (BOX, BOX, BOX, BOX))
        for i, (x0, y0, x1, y1) in enumerate(ps):
            out.write(path_format % (i, x0, y0, x1, y1))
        out.write("</svg>\n")
    return write


indented = one_a_line('  <path id="p%d" d="M %.6f %.6f L %.6f %.6f" style="fill:none;stroke:#000000"/>\n')
flat = one_a_line('<path id="p%d" d="M %r,%r L %r,%r" fill="none" stroke="#000000"/>\n')


def oneline(ps, out):
    out.write('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">'
              % (BOX, BOX, BOX, BOX))
    for x0, y0, x1, y1 in ps:
        out.write('<path d="M%.6f %.6fL%.6f %.6f" style="fill:none;stroke:#000000;stroke-width:1"/>'
                  % (x0, y0, x1, y1))
    out.write("</svg>\n")


def nested(ps, out):
    out.write('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">\n'
              % (BOX, BOX, BOX, BOX))
    ps = list(ps)
    for g in range(0, len(ps), GROUP):
        if g % (GROUP * OUTER) == 0:
            out.write('  <g id="outer%d">\n' % (g // (GROUP * OUTER)))
        out.write('    <g id="g%d">\n' % (g // GROUP))
        for i in range(g, min(g + GROUP, len(ps))):
            x0, y0, x1, y1 = ps[i]
            out.write('      <path id="p%d" d="M %.6f %.6f L %.6f %.6f" style="fill:none;stroke:#000000"/>\n'
                      % (i, x0, y0, x1, y1))
        out.write('    </g>\n')
        if (g // GROUP) % OUTER == OUTER - 1 or g + GROUP >= len(ps):
            out.write('  </g>\n')
    out.write("</svg>\n")


def group(ps, out):
    out.write('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">\n'
              % (BOX, BOX, BOX, BOX))
    out.write('  <g id="all">\n')
    for i, (x0, y0, x1, y1) in enumerate(ps):
        out.write('    <path id="p%d" d="M %.6f %.6f L %.6f %.6f" style="fill:none;stroke:#000000"/>\n'
                  % (i, x0, y0, x1, y1))
    out.write('  </g>\n')
    out.write("</svg>\n")


def layers(ps, out):
    out.write('<svg xmlns="http://www.w3.org/2000/svg" '
              'xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" width="%g" height="%g" '
              'viewBox="0 0 %g %g">\n' % (BOX, BOX, BOX, BOX))
    ps = list(ps)
    per_layer = -(-len(ps) // LAYERS)
    for layer in range(LAYERS):
        out.write('\t<g inkscape:groupmode="layer" inkscape:label="Layer %d">\n' % (layer + 1))
        first = layer * per_layer
        for g in range(first, min(first + per_layer, len(ps)), GROUP):
            # A translation whose offset the coordinates take back (a whole number: exact).
            dx, dy = (g // GROUP) % 7 * 10, (g // GROUP) % 5 * -20
            out.write('\t\t<g transform="translate(%d,%d)">\n' % (dx, dy))
            for i in range(g, min(g + GROUP, first + per_layer, len(ps))):
                x0, y0, x1, y1 = ps[i]
                out.write('\t\t\t<path d="M %.9e %.9e L %.9e %.9e" fill="none" stroke="#000000" stroke-width="1"/>\n'
                          % (x0 - dx, y0 - dy, x1 - dx, y1 - dy))
            out.write('\t\t</g>\n')
        out.write('\t</g>\n')
    out.write("</svg>\n")


LAYOUTS = {"indented": indented, "flat": flat, "oneline": oneline, "nested": nested, "group": group,
           "layers": layers}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("chains")
    ap.add_argument("--layout", choices=sorted(LAYOUTS), default="indented")
    ap.add_argument("--out")
    a = ap.parse_args()
    base = a.chains.rsplit(".", 1)[0]
    out = a.out or (base + ".svg" if a.layout == "indented" else "%s-%s.svg" % (base, a.layout))
    with open(out, "w") as svg:
        LAYOUTS[a.layout](pieces(a.chains), svg)
    print("wrote %s" % out)


if __name__ == "__main__":
    main()
