// The name panel: asks for the display name the menu shows and online play sends to the others.
// It opens by itself until a name exists; cancelling that first time gives a generated name.
// The name is stored as typed in any script, without what would break its layout where it is
// shown (PlayerName.h); its length is counted in UTF-16 code units, the same measure the text
// field's character limit uses.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class InputField;
}

namespace game {

class CreatorPlayername : public engine::Behaviour {
  public:
    static constexpr int kMinLength = 3;
    static constexpr int kMaxLength = 12;

    engine::Ref<engine::InputField> inputField;  // scene

    static bool IsAcceptedName(const std::string& name);

    void Start() override;
    void OnSubmit();
    void OnCancel();

  private:
    static void ShowName();
};

}  // namespace game
