#pragma once
// The contact form: a name and a message, kept on the server for the operator.
#include "platform/Task.hpp"
#include "shell/MoneyScreen.hpp"

namespace platform {
class InputField;
}

namespace shell {

class ContactForm : public MoneyScreen {
public:
    platform::InputField* nameText = nullptr;
    platform::InputField* messageText = nullptr;
    platform::SceneObject* popupPanel = nullptr;
    platform::SceneObject* menuPanel = nullptr;

    void OnReachUs();

private:
    platform::Task awaitAnswer(Request request);
};

}  // namespace shell
