// Text beyond one byte a character.
output('café € 😀'); alert('grüße 世界');
var answer = prompt('名前?', 'ß');
function onCommand(c, p) { output(c + p); }
throw new Error('kaputt ü€');
