// The minimal face: the time in thin letters and the date below it.
// Its markup is in face.html and its look in app.css; it shows the common text slots only.
(function (root) {
  'use strict';
  root.VMFaceKit.define('minimal', { mount: root.VMFaceKit.textFace });
})(window);
