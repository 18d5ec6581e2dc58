// A component with thousands of children, then copied.
var g = new Group('Big');
for (var i = 0; i < 2300; ++i) g.attach(new Group('c' + i));
scene.Stage.attach(g.copy());
