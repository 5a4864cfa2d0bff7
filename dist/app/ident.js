// The identify card: the monitor's number and name from the address, shown as plain text.
(function () {
  const q = new URLSearchParams(location.search);
  document.getElementById('n').textContent = q.get('n') || '';
  document.getElementById('t').textContent = q.get('name') || '';
})();
