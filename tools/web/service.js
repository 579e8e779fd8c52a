// The online games service in the browser: the page's address may name it, as
// skyhen.html?service=https://scores.example.org, and the game is then started with
// --service URL (kept in its settings for later visits; ?service=off forgets it). The requests
// themselves go through fetch() (tools/web/library_skyhen_http.js); the service answers CORS
// for this page's origin.
(function () {
  var given = null;
  try {
    given = new URLSearchParams(location.search).get('service');
  } catch (e) {
    given = null;
  }
  if (!given) return;
  if (given !== 'off' && !/^https?:\/\/[^\s\/?#:][^\s?#]*$/i.test(given)) {
    console.warn('skyhen: ?service= expects an http:// or https:// address, or off; ignored');
    return;
  }
  var args = Module['arguments'] || [];
  Module['arguments'] = args.concat(['--service', given]);
})();
