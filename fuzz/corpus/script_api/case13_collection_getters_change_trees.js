// Collection properties redefined as getters that change the trees while the
// world publishes an attach or a detach, then the world closes.
var layer = scene.Stage;
Object.defineProperty(layer, 'cameras', {get: function () { scene.clear(); scene.attach(layer); }, configurable: true});
Object.defineProperty(layer, 'groups', {get: function () { scene.attach(layer.copy()); }, configurable: true});
scene.attach(layer);
var c = new Camera('Lens'); layer.attach(c);
layer.detach(c); layer.attach(c);
layer.attach(new Group('Extra'));
function onUpdate(e) { layer.detach(c); layer.attach(c); scene.clear(); scene.attach(layer); }
