// The program in a page: the page has filled the game directory before main runs.
#include "launcher.h"
#include "web_host.h"

int main()
{
    static WebHost host;
    host.Open();
    SetHost(&host);
    TriquelMain();
}
