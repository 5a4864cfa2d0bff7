// The 13 built-in faces in the order every page lists them; the clock page and the main window read
// them from here.
window.VMFaces = Object.freeze([
  'minimal',
  'flip',
  'analog',
  'aurora',
  'nixie',
  'word',
  'swiss',
  'alarm',
  'lcd',
  'dots',
  'sky',
  'rings',
  'serif',
]);
