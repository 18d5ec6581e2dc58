// A world past its memory cap, then given frames.
var keep = [];
try { for (;;) keep.push('x'.repeat(1 << 20) + keep.length); } catch (e) {}
function onUpdate(e) { keep.push(String(e) + 'x'.repeat(1 << 16)); }
