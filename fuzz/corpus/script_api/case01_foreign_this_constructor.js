// A class constructor called with a this of no class of ours.
var s = new String('abc'); Color.call(s, 1, 2, 3);
Color.call([]);
Reflect.construct(Color, [1, 2, 3], String);
Vector.apply({}, [1, 2, 3]);
