// Copies of components with children, nested.
var c = scene.Stage.Group.copy();
var d = new Group('outer'); d.attach(c);
var e = d.copy();
scene.Stage.attach(e);
