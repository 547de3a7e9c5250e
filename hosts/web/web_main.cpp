// The program in a page: the page has filled the game directory before main runs.
#include "launcher.h"
#include "web_host.h"
#include "web_replays.h"

int main()
{
    static WebHost host;
    host.Open();
    SetHost(&host);
    web_replays::StartRecording([] { host.ShowNow(); });
    TriquelMain();
}
