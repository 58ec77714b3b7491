#pragma once
// The front end's sprites: the hover highlights of the buttons (TMenuGame) and
// the parts of the dialogs and of the name panel (TMenu). Each member of the
// family places its own picture where its button or dialog stands.

#include "platform/sprite_engine.h"

#include <string>

// Base of every hover highlight.
class TMenuGame : public TImageSprite {
  public:
    explicit TMenuGame(TSprite* parent) : TImageSprite(parent) {}
};

// Base of the parts of the dialogs and the name panel.
class TMenu : public TImageSprite {
  public:
    explicit TMenu(TSprite* parent) : TImageSprite(parent) {}
};

// Gives a sprite the named picture of the loaded list, its frame size, a place
// and a Z.
void PlacePicture(TImageSprite& sprite, const std::string& picture, double x, double y, int z);
// The same, centred on the 800 x 600 display, raised by `raise` pixels. An odd
// difference leaves a half pixel in the position, which drawing cuts off.
void CentrePicture(TImageSprite& sprite, const std::string& picture, int raise, int z);

#define HALVORNE_MENU_SPRITE(Name, Base)                                                           \
    class Name : public Base {                                                                     \
      public:                                                                                      \
        explicit Name(TSprite* parent);                                                            \
    }

// The highlights of the main-menu column.
HALVORNE_MENU_SPRITE(Start_Game, TMenuGame);
HALVORNE_MENU_SPRITE(Options, TMenuGame);
HALVORNE_MENU_SPRITE(High_Score, TMenuGame);
HALVORNE_MENU_SPRITE(Help, TMenuGame);
HALVORNE_MENU_SPRITE(Visit_Web_Site, TMenuGame);
HALVORNE_MENU_SPRITE(Exit_, TMenuGame);
// The screens' buttons. The page buttons' names are crossed with their pictures:
// HelpGame_Up shows "Help_Down" over the next-page button on the right.
HALVORNE_MENU_SPRITE(HelpGame_Back, TMenuGame);
HALVORNE_MENU_SPRITE(HelpGame_Up, TMenuGame);
HALVORNE_MENU_SPRITE(HelpGame_Down, TMenuGame);
HALVORNE_MENU_SPRITE(HighScore_Back, TMenuGame);
HALVORNE_MENU_SPRITE(HighScore_Clear, TMenuGame);
HALVORNE_MENU_SPRITE(HighScore_View, TMenuGame);
// The yes and no buttons of both dialogs.
HALVORNE_MENU_SPRITE(TMainExit_Yes, TMenuGame);
HALVORNE_MENU_SPRITE(TMainExit_No, TMenuGame);
// The dialogs and the name panel.
HALVORNE_MENU_SPRITE(TMainExit, TMenu);
HALVORNE_MENU_SPRITE(TMainExit_Word, TMenu);
HALVORNE_MENU_SPRITE(TClearHighScore, TMenu);
HALVORNE_MENU_SPRITE(TClearHighScore_Word, TMenu);
HALVORNE_MENU_SPRITE(TEnter_Name, TMenu);
HALVORNE_MENU_SPRITE(TEnter_Name_Send, TMenu);

#undef HALVORNE_MENU_SPRITE
