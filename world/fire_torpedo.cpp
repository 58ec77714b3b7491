// The fire key's launch. The torpedo sprite is not built yet: until it is, a
// shot takes its torpedo from the stock (the key handler does that) and nothing
// leaves the submarine.

#include "app/main_form.h"

void TMainForm::FireTorpedo() {
    // The torpedo goes here: TSprite::Create<TBuletSprite>(SpriteEngine.EngineRoot);
}
