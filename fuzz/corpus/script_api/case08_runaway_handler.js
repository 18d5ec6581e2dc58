// A handler that never returns.
function onUpdate(e) { for (;;) {} }
