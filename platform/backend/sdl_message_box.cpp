#include "platform/backend/sdl_platform.h"

#include <SDL.h>

#include <cstdio>

namespace {

class SdlMessageBox final : public IMessageBox {
  public:
    explicit SdlMessageBox(std::string title) : Title(std::move(title)) {}

    void ShowError(const std::string& message) override {
        std::fprintf(stderr, "%s: error: %s\n", Title.c_str(), message.c_str());
        Show(SDL_MESSAGEBOX_ERROR, message);
    }
    void ShowInformation(const std::string& message) override {
        Show(SDL_MESSAGEBOX_INFORMATION, message);
    }

  private:
    void Show(Uint32 flags, const std::string& message) {
        // Without a desktop to show it on, the line on standard error is all there is.
        if (SDL_ShowSimpleMessageBox(flags, Title.c_str(), message.c_str(), nullptr) != 0)
            std::fprintf(stderr, "%s: %s\n", Title.c_str(), message.c_str());
    }
    std::string Title;
};

} // namespace

std::unique_ptr<IMessageBox> CreateSdlMessageBox(const std::string& title) {
    return std::make_unique<SdlMessageBox>(title);
}
