// A property read on a prototype after another object stored it.
var g = new Group('g'); g.name = 'secret';
output(Group.prototype.name);
