// The aurora face: the time on frosted glass over slowly drifting colours (the drift is the stylesheet's).
// Its markup is in face.html and its look in app.css; it shows the common text slots only.
(function (root) {
  'use strict';
  root.VMFaceKit.define('aurora', { mount: root.VMFaceKit.textFace });
})(window);
