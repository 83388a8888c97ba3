// The box around items' boxes (each `bbox`: [left, bottom, right, top]; svg parts have none), or null for none: shared by
// the page and its document worker, so it touches nothing of the page.
export function boundsOf(items) {
  let l = Infinity, b = Infinity, r = -Infinity, t = -Infinity;
  for (const { bbox } of items) {
    if (!bbox) continue;  // an svg part: the browser draws it, from no box of ours
    l = Math.min(l, bbox[0]); b = Math.min(b, bbox[1]);
    r = Math.max(r, bbox[2]); t = Math.max(t, bbox[3]);
  }
  return l <= r ? [l, b, r, t] : null;
}
