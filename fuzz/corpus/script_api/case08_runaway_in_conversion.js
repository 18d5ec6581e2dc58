// A conversion that never returns, asked for by a native.
output({toString: function () { for (;;) {} }});
