// The program's entry: configures the production fixed in the build and plays it.
#include <exception>

#include "brumsystem.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"

int main() {
    try {
        configureSceneSet(BRV_SCENE_SET, BRV_DATA_FILE_MODE);
        LogVerbose("[Starting run of {}]", getSystemGlobals().config->title);
        // The window, the data pack and the scenes join here as they are built.
        LogLine("Bye!");
    } catch (const std::exception& error) {
        ExitMsg(__FILE__, __LINE__, "Caught Exception in main: {}", error.what());
    }
    return 0;
}
