// StateTransLink and TransitionLink: the links of a state-transition diagram. A transition carries
// a firing rule and actions in the process language, edited through the same two-step parameter
// protocol as the icons and drawn as comment lines of opaque text beside the link.
#pragma once

#include "editor/iconarc.h"

extern Class class_StateTransLink;
extern Class class_TransitionLink;

class StateTransLink : public IconArc {
  QOR_CLASS_MEMBERS(StateTransLink)
 public:
  StateTransLink();
  StateTransLink(const StateTransLink&) = delete;
  StateTransLink& operator=(const StateTransLink&) = delete;
  StateTransLink(std::istream& in, StateTransLink& where);
  StateTransLink(int* fd, StateTransLink& where);

  void buildGraphic() override;
  void getParameters(OrderedCltn& labels, OrderedCltn& values) override;
  void setParameters(OrderedCltn& labels, OrderedCltn& values) override;
  int canUseAsLabel() override;
  void buildComment() override;

  virtual const char* kindDescription();
  // The protocol of the icons: rows of page 0, the commit on page 1.
  virtual int pageParameters(int page, OrderedCltn& labels, OrderedCltn& values);
  virtual String& checkParameters(String& message, OrderedCltn& labels, OrderedCltn& values, int& nextPage);

  int page() const { return page_; }

 protected:
  void setPage(int page) { page_ = page; }

 private:
  int page_ = 0;
};

class TransitionLink : public StateTransLink {
  QOR_CLASS_MEMBERS(TransitionLink)
 public:
  TransitionLink();
  // Both texts lose their trailing white space.
  TransitionLink(std::istream& in, TransitionLink& where);
  // Only the link part is kept in the binary form: both texts are empty.
  TransitionLink(int* fd, TransitionLink& where);

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  void resetCopy() override;
  int canUseAsLabel() override;
  // The rule on line 0, even when empty, then one line per line of the actions.
  void buildComment() override;
  const char* kindDescription() override;
  int pageParameters(int page, OrderedCltn& labels, OrderedCltn& values) override;
  String& checkParameters(String& message, OrderedCltn& labels, OrderedCltn& values, int& nextPage) override;
  String validateParameters(String& messages);

  const String& firingRule() const { return firingRule_; }
  const String& actions() const { return actions_; }

 private:
  String pendingFiringRule_;
  String pendingActions_;
  String firingRule_;
  String actions_;
};
