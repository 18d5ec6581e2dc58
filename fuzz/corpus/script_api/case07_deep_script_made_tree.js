// A tree made by a script, far deeper than a file may be.
var p = scene.Stage;
for (var i = 0; i < 6000; ++i) { var g = new Group('g' + i); p.attach(g); p = g; }
