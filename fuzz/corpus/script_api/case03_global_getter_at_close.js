// A getter on the global that touches the scene when the world closes.
Object.defineProperty(globalThis, 'sneaky', {get: function () { scene.Stage.detach(scene.Stage.Group); return 1; }, enumerable: true});
