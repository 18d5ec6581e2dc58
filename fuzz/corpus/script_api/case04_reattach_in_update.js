// A behavior that moves itself every frame.
function onUpdate(e) { var o = this.parent; o.detach(this); o.attach(this); }
