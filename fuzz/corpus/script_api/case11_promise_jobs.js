// Promise jobs.
Promise.resolve(1).then(function (x) { output(x); });
(async function () { await null; output('later'); })();
