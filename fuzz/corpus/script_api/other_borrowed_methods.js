// Methods and accessors on objects of other classes.
Model.prototype.attach.call(Vector.prototype, new Group('a'));
Object.getOwnPropertyDescriptor(Asset.prototype, 'name').get.call(new Color(1, 2, 3));
scene.Stage.attach.call({}, scene.Stage.Ship);
