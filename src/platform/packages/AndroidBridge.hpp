#pragma once
// The bridge to the phone's plugin classes: open a class by name, call its static method that
// returns the plugin object, then call methods of that object by name with string arguments.
// Where the bridge is absent (any platform but Android), classes open empty and calls do nothing.
#include <memory>
#include <string>
#include <vector>

namespace swim::android {

// True when plugin classes can be reached (the game runs on Android).
bool available();

class PluginObject {
public:
    PluginObject() = default;
    explicit PluginObject(std::string className) : class_(std::move(className)) {}
    bool valid() const { return !class_.empty(); }
    // Calls a method of the plugin object; false when there is no such plugin or method.
    bool call(const std::string& method, const std::vector<std::string>& args = {}) const;
    const std::string& className() const { return class_; }

private:
    std::string class_;
};

class PluginClass {
public:
    explicit PluginClass(std::string name);
    bool valid() const { return valid_; }
    // The plugin's static method that returns its object (for our plugins: "instance").
    PluginObject callStatic(const std::string& method) const;
    const std::string& name() const { return name_; }

private:
    std::string name_;
    bool valid_ = false;
};

}  // namespace swim::android
