// The games service's HTTP in the browser (platform/core/http_fetch.cpp): one fetch() a request,
// with a time limit and a bound on the answer, handed back to the game through skyhen_http_done.
// Cross-origin requests carry no cookies; the service answers CORS for the page's origin.
mergeInto(LibraryManager.library, {
  skyhen_http_send__deps: ['malloc', 'free'],
  skyhen_http_send: function (id, method, url, headersJson, body, bodyLength, timeoutMs, maxBytes) {
    var m = UTF8ToString(method);
    var u = UTF8ToString(url);
    var headers = JSON.parse(UTF8ToString(headersJson));
    var payload = (m === 'GET' || m === 'HEAD') ? undefined : HEAPU8.slice(body, body + bodyLength);
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var timedOut = false;
    var timer = setTimeout(function () {
      timedOut = true;
      if (controller) controller.abort();
    }, Math.max(1, timeoutMs));
    var answered = false;
    function answer(status, bytes, error) {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      var ptr = 0, len = 0, err = 0;
      if (bytes && bytes.length) {
        len = bytes.length;
        ptr = _malloc(len);
        HEAPU8.set(bytes, ptr);
      }
      if (error) {
        var n = lengthBytesUTF8(error) + 1;
        err = _malloc(n);
        stringToUTF8(error, err, n);
      }
      try {
        _skyhen_http_done(id, status, ptr, len, err);
      } finally {
        if (ptr) _free(ptr);
        if (err) _free(err);
      }
    }
    if (!/^https?:\/\//i.test(u)) {
      answer(0, null, 'only http:// and https:// addresses are used');
      return;
    }
    var init = {method: m, headers: headers, body: payload, credentials: 'omit', mode: 'cors', redirect: 'error'};
    if (controller) init.signal = controller.signal;
    fetch(u, init).then(function (response) {
      var declared = Number(response.headers.get('Content-Length'));
      if (declared > maxBytes) {
        if (controller) controller.abort();
        answer(0, null, 'the answer is larger than ' + maxBytes + ' bytes');
        return;
      }
      return response.arrayBuffer().then(function (buffer) {
        if (buffer.byteLength > maxBytes) {
          answer(0, null, 'the answer is larger than ' + maxBytes + ' bytes');
          return;
        }
        answer(response.status, new Uint8Array(buffer), null);
      });
    }).catch(function (e) {
      answer(0, null, timedOut ? 'timed out after ' + (timeoutMs % 1000 ? timeoutMs + ' ms' : timeoutMs / 1000 + ' s')
                               : 'could not connect');
    });
  },
});
