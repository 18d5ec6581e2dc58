// A frozen cycle at the top level, visited when the world closes.
x = {}; y = {x: x}; x.y = y; Object.freeze(x); Object.freeze(y);
