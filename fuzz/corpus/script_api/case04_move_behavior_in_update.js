// A handler that moves another behavior under another node.
var moved = 0;
function onUpdate(e) { if (moved++ < 2) scene.Stage.Ship.attach(scene.Stage.Group.Helper); }
