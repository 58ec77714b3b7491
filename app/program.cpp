#include "app/program.h"

#include "app/main_form.h"

int RunHalvorne(PlatformServices& platform) {
    platform.Application.Title = "Halvorne";
    TMainForm form(platform);
    if (!form.Create()) return 1;
    form.Show();
    platform.Application.Run();
    return 0;
}
