// The program in a page: the page has filled the game directory before main runs.
// In the frame a replay plays in, the program plays the replay instead; in the
// hidden frame the replays are checked in, it plays those.
#include "launcher.h"
#include "web_check.h"
#include "web_host.h"
#include "web_replays.h"
#include "web_watch.h"

int main()
{
    static WebHost host;
    host.Open();
    SetHost(&host);
    if (web_check::Checking()) {
        web_check::Run();
        return 0;
    }
    if (web_watch::Watching()) {
        web_watch::Watch(host);
        return 0;
    }
    web_replays::StartRecording([] { host.ShowNow(); }, [](uint64_t now) { host.TimeSet(now); });
    TriquelMain();
}
