/*
 * Keeps the templates in one process-wide map by name, which World searches when asked to
 * instantiate by name.
 */
#include "engine/core/Template.h"

namespace engine {

TemplateRegistry& TemplateRegistry::Global() {
    static TemplateRegistry registry;
    return registry;
}

void TemplateRegistry::Register(Template tmpl) {
    std::string name = tmpl.name;
    templates_[name] = std::move(tmpl);
}

const Template* TemplateRegistry::Find(const std::string& name) const {
    auto it = templates_.find(name);
    // Points into the map's own node, so registering other names leaves it valid.
    return it == templates_.end() ? nullptr : &it->second;
}

std::vector<std::string> TemplateRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, _] : templates_) names.push_back(name);
    return names;
}

}  // namespace engine
