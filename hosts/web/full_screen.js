"use strict";
// The page's full screen: the whole page, so that on a touch screen the keys on
// screen and the page's buttons stay beside the picture (page.css shows only the
// picture on a desktop), turned sideways on a phone where the device lets a page.
var TriquelFullScreen = (function () {
    function sideways() {
        const orientation = window.screen && window.screen.orientation;
        if (!document.body.classList.contains("touch") || !orientation || !orientation.lock) return;
        try {
            orientation.lock("landscape").catch(() => {});  // refused: the player turns it
        } catch (e) { /* not offered here */ }
    }

    function toggle() {
        const page = document.documentElement;
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(() => {});
        } else if (page.requestFullscreen) {
            page.requestFullscreen({ navigationUI: "hide" }).then(sideways, () => {});
        }
    }

    return { toggle };
})();
