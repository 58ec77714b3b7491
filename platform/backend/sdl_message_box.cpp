#include "platform/backend/sdl_platform.h"

#include <SDL.h>

#include <cstdio>

namespace {

class SdlMessageBox final : public IMessageBox {
  public:
    SdlMessageBox(std::string title, std::string errorLinePrefix)
        : Title(std::move(title)), ErrorLinePrefix(std::move(errorLinePrefix)) {}

    void ShowError(const std::string& message) override {
        Show(SDL_MESSAGEBOX_ERROR, Title, "error: ", message);
    }
    // The information box has a caption of its own; the error box bears the
    // application's title.
    void ShowInformation(const std::string& message) override {
        Show(SDL_MESSAGEBOX_INFORMATION, "Information", "", message);
    }

  private:
    // Without a desktop to show the box on, the message goes to standard error.
    void Show(Uint32 flags, const std::string& caption, const char* kind,
              const std::string& message) {
        if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), message.c_str(), nullptr) != 0)
            std::fprintf(stderr, "%s%s%s\n", ErrorLinePrefix.c_str(), kind, message.c_str());
    }
    std::string Title;
    std::string ErrorLinePrefix;
};

} // namespace

std::unique_ptr<IMessageBox> CreateSdlMessageBox(const std::string& title,
                                                 const std::string& errorLinePrefix) {
    return std::make_unique<SdlMessageBox>(title, errorLinePrefix);
}
