#pragma once
// The application's message boxes: the standard error box that shows an
// uncaught error, and the information box with an OK button.

#include <string>
#include <vector>

class IMessageBox {
  public:
    virtual ~IMessageBox() = default;
    // Shows an error message and returns when the player has dismissed it.
    virtual void ShowError(const std::string& message) = 0;
    // Shows an information message with an OK button.
    virtual void ShowInformation(const std::string& message) = 0;
};

// Records the messages instead of showing them, for tests.
class RecordingMessageBox : public IMessageBox {
  public:
    std::vector<std::string> Errors;
    std::vector<std::string> Informations;

    void ShowError(const std::string& message) override { Errors.push_back(message); }
    void ShowInformation(const std::string& message) override { Informations.push_back(message); }
};
