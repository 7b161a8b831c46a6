// Named templates: factories that build a copy of a scene object (and its children) under a root
// with the template's own root transform. Networked objects are found in the same registry by
// resource name ("Gameplay1/" + template name).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct Template {
    std::string name;
    // The root's own placement; a copy made at a position and rotation replaces those two.
    Vector3 rootPosition{0.f};
    Quaternion rootRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 rootScale{1.f};
    std::string rootTag = "Untagged";
    // Adds components and children to the already created root.
    std::function<void(GameObject& root)> build{};
};

class TemplateRegistry {
  public:
    static TemplateRegistry& Global();
    // Replaces an earlier template of the same name.
    void Register(Template tmpl);
    const Template* Find(const std::string& name) const;
    std::vector<std::string> Names() const;
    void Clear() { templates_.clear(); }

  private:
    std::map<std::string, Template> templates_;
};

}  // namespace engine
