// Outside services the pages may reach. The build replaces these origins with the configured ones,
// and every page's Content-Security-Policy names the same origins.
window.VM_HOSTS = Object.freeze({
  fonts: 'https://fonts.googleapis.com',
  fontFiles: 'https://fonts.gstatic.com',
  geo: 'https://geocoding-api.open-meteo.com',
  weather: 'https://api.open-meteo.com',
  // The product website (design editor, terms, privacy); opened in the browser, never fetched.
  site: 'https://velmora.app',
});
