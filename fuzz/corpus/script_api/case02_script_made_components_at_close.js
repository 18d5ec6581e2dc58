// Components a behavior makes live until the world closes.
var ship = new Model('Ship');
var g = new Group('g'); new Light('l', g);
scene.Stage.attach(g);
