// Our stand-in for the bridge to the phone's plugin classes. It knows the game's two plugins:
// the exit dialog and the e-mail composer. On this desktop the exit dialog is only noted in the
// log, and the composer opens the mail through the URL opener as a mailto: link.
#include <map>

#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/UrlText.hpp"
#include "platform/packages/AndroidBridge.hpp"

namespace swim::android {

namespace {
using Method = void (*)(const std::vector<std::string>&);

void createExitDialog(const std::vector<std::string>&) {
    logTagged("android", "exit dialog created: the phone asks before the game closes");
}

// sendEmail(subject, package name, version, address)
void sendEmail(const std::vector<std::string>& a) {
    if (a.size() != 4) {
        logError("e-mail composer: sendEmail takes 4 strings, got " + std::to_string(a.size()));
        return;
    }
    std::string body = "Package: " + a[1] + "\nVersion: " + a[2] + "\n\n";
    logTagged("android", "composing feedback mail to " + a[3]);
    device::openUrl(url_text::mailtoLink(a[3], a[0], body));
}

const std::map<std::string, std::map<std::string, Method>>& plugins() {
    static const std::map<std::string, std::map<std::string, Method>> p = {
        {"org.swimrace.plugins.ExitDialog", {{"CreateExitDialog", &createExitDialog}}},
        {"org.swimrace.plugins.EmailComposer", {{"sendEmail", &sendEmail}}},
    };
    return p;
}
}  // namespace

bool available() { return device::platform() == device::Platform::Android; }

PluginClass::PluginClass(std::string name) : name_(std::move(name)) {
    valid_ = available() && plugins().count(name_) > 0;
    if (available() && !valid_) logError("no plugin class " + name_);
}

PluginObject PluginClass::callStatic(const std::string& method) const {
    if (!valid_ || method != "instance") return {};
    return PluginObject(name_);
}

bool PluginObject::call(const std::string& method, const std::vector<std::string>& args) const {
    if (class_.empty()) return false;
    auto cls = plugins().find(class_);
    if (cls == plugins().end()) return false;
    auto m = cls->second.find(method);
    if (m == cls->second.end()) {
        logError("plugin " + class_ + " has no method " + method);
        return false;
    }
    m->second(args);
    return true;
}

}  // namespace swim::android
