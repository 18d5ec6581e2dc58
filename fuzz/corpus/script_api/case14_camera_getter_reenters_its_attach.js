// The layer's cameras collection is a getter that clears the scene and
// attaches the layer and the camera being attached again: each attach or
// detach notice reads it, so it re-enters without end. The run is stopped at
// its bound, and later notices (the frames' activations) run no getter.
if (!globalThis.ran) {
    globalThis.ran = 1;
    var layer = scene.Stage; var c = new Camera('Lens');
    Object.defineProperty(layer, 'cameras', {get: function () { scene.clear(); scene.attach(layer); layer.attach(c); },
        configurable: true});
    layer.attach(c);
}
