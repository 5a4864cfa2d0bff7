// The serif face: the time in a serif type, the day period and date beneath.
// Its markup is in face.html and its look in app.css; it shows the common text slots only.
(function (root) {
  'use strict';
  root.VMFaceKit.define('serif', { mount: root.VMFaceKit.textFace });
})(window);
