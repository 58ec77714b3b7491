#include "platform/backend/sdl_platform.h"

#include <SDL.h>

#include <cstdio>

namespace {

class SdlMessageBox final : public IMessageBox {
  public:
    explicit SdlMessageBox(std::string title) : Title(std::move(title)) {}

    // Errors always go to standard error as well; an information box only when
    // there is no desktop to show it on.
    void ShowError(const std::string& message) override {
        std::fprintf(stderr, "%s: error: %s\n", Title.c_str(), message.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Title.c_str(), message.c_str(), nullptr);
    }
    void ShowInformation(const std::string& message) override {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, Title.c_str(), message.c_str(),
                                     nullptr) != 0)
            std::fprintf(stderr, "%s: %s\n", Title.c_str(), message.c_str());
    }

  private:
    std::string Title;
};

} // namespace

std::unique_ptr<IMessageBox> CreateSdlMessageBox(const std::string& title) {
    return std::make_unique<SdlMessageBox>(title);
}
