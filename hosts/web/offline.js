"use strict";
// The page kept for playing offline and from the home screen: service_worker.js
// keeps the page, the program and the installed set, and a new version's
// replaces them at the page's next start.
// The worker is set up once the program runs: by then the page has fetched every file
// it keeps, and the worker takes them from the browser's cache rather than again.
if ("serviceWorker" in navigator && window.isSecureContext) {
    window.addEventListener("triquel-running", () => {
        // A worker already in place is not checked again by register() itself, and not every
        // engine checks it on a navigation it answered: ask for the server's version each start.
        navigator.serviceWorker.register("service_worker.js")
            .then((registration) => registration.active && registration.update())
            .catch((e) => console.warn("offline:", e));
    }, { once: true });
}
