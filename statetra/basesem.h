// BaseStateTransSem: the base of the state-transition rules object. It edits the diagram's icons
// and links through kept parameter windows and their two-step protocol: the rows of page 0, the
// item's check of the typed values (a warning shown, an error asked, anything else refused), and
// the commit of page 1, after which the item fires "IconChanged".
#pragma once

#include "editor/semantic.h"

class StateTransPar;

extern Class class_BaseStateTransSem;

// Fired on an icon or link whose edited parameters were accepted, without call data.
extern const Symbol IconChanged;

class BaseStateTransSem : public Semantic {
  QOR_CLASS_MEMBERS(BaseStateTransSem)
 public:
  BaseStateTransSem();
  BaseStateTransSem(std::istream& in, BaseStateTransSem& where);
  BaseStateTransSem(int* fd, BaseStateTransSem& where);

  // A state-transition item gets a window of its page 0; any other the framework's.
  int editParameters(IconNode* item, const String& title) override;

  virtual const Class* linkClass();
  // A window kept under key whose rows fit the labels, retitled and loaded, else a new one; its
  // four callbacks are connected with a copy of key.
  virtual StateTransPar* paramWindowFor(IconNode* item, const String& key, const String& title,
                                        OrderedCltn& labels, OrderedCltn& values);
  virtual StateTransPar* newParamWindow(IconNode* item, const String& key, const String& title,
                                        OrderedCltn& labels, OrderedCltn& values);

  // Hides the window and keeps it under the key its callback carries.
  void keepParamWindow(StateTransPar* window, Cback& cb);
  // The item's check of the typed values; a diagram kind may refuse more.
  virtual String& checkIconParameters(String& message, IconNode* item, OrderedCltn& labels, OrderedCltn& values,
                                      int& nextPage);
  int iconPageParameters(IconNode* item, int page, OrderedCltn& labels, OrderedCltn& values);
  int canModify();

 protected:
  int paramWindowEvent(Cback& cb);

 private:
  // Shows the window of the item's page, or answers 0 when the page has nothing to show.
  int showPage(IconNode* item, int page, const String& title);
  // Keeps the window, deletes its lists' Strings and forgets its item.
  void putAway(StateTransPar* window, Cback& cb);
  // Answers 1 when the check's message lets the values through; the window waits for its box.
  int acceptMessage(const String& message);
  StateTransPar* takeKeptWindow(const String& key);
};
