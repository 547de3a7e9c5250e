"use strict";
// The page kept for playing offline and from the home screen: service_worker.js
// keeps the page, the program and the installed set, and a new version's
// replaces them at the page's next start.
if ("serviceWorker" in navigator && window.isSecureContext) {
    window.addEventListener("load", () => {
        navigator.serviceWorker.register("service_worker.js").catch((e) => console.warn("offline:", e));
    });
}
