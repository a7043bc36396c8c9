(function () {
  function fail(text) {
    return JSON.stringify({ LyricGrabSuccess: false, LyricGrabError: text });
  }
  function innerTextOfClass(name) {
    var all = document.getElementsByTagName("*");
    for (var i = 0; i < all.length; i++) {
      if (all[i].getAttribute("class") === name) return all[i].innerText || all[i].textContent || "";
    }
    return "";
  }
  try {
    var address = document.location.href;
    if (!/viewlyrics$/.test(address)) return fail("wrong url: " + address);
    var download = document.getElementById("downloadLyrics");
    if (!download) return fail("download node not found: downloadLyrics");
    var token = document.querySelector('[name="__RequestVerificationToken"]');
    if (!token) return fail("request token node not found: __RequestVerificationToken");
    var params = [
      ["songnumber", download.getAttribute("data-song-id") || ""],
      ["songIsPublicDomain", download.getAttribute("data-songis-pd") || ""],
      ["__RequestVerificationToken", token.getAttribute("value") || ""]
    ];
    var query = params.map(function (p) {
      return encodeURIComponent(p[0]) + "=" + encodeURIComponent(p[1]);
    }).join("&");
    return JSON.stringify({
      LyricGrabSuccess: true,
      ReferringURL: address,
      UserAgent: navigator.userAgent,
      DownloadURL: document.location.origin + "/Songs/DownloadLyrics?" + query,
      RawTitle: innerTextOfClass("song-viewer-title"),
      RawSongNumber: innerTextOfClass("songnumber"),
      RawAuthor: innerTextOfClass("contributor"),
      RawCopyright: innerTextOfClass("copyright")
    });
  } catch (e) {
    return fail("script error: " + e);
  }
})()
