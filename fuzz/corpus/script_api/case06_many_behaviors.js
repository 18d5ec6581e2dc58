// Many behaviors sharing one script.
var helper = scene.Stage.Group.Helper;
for (var i = 0; i < 10000; ++i) scene.Stage.attach(helper.copy());
