// DiagramHost: what the rules object asks of the diagram editor that holds it. The graph editor
// answers these; tests answer them with a small fake.
#pragma once

class CppWidget;
class Dictionary;
class IconNode;
class String;

class DiagramHost {
 public:
  // The editor is an Object, whose destruction may raise.
  virtual ~DiagramHost() noexcept(false) = default;

  // Where parameter dialogs are built.
  virtual CppWidget* form() = 0;
  // Idle parameter dialogs: an icon class to one ParamEditor or an OrderedCltn of them, oldest
  // first. The host deletes them with itself.
  virtual Dictionary& paramEditors() = 0;
  // The rules object's placementError for the cells the icon would cover, or 0.
  virtual const char* checkPlacement(IconNode* icon) = 0;
  virtual void eraseIcon(IconNode* icon) = 0;
  // The parameter dialog of icon ended: 0 confirmed, 1 confirmed with the entry as label, 2
  // cancelled.
  virtual void parametersEdited(IconNode* icon, int mode) = 0;
  virtual void showHelp(const String& topic, const String& file, CppWidget* widget) = 0;
  virtual void error(const String& text) = 0;
  virtual void warning(const String& text) = 0;
  virtual int question(const String& text) = 0;
  virtual void setWindowSize(int width, int height, int minWidth, int minHeight) = 0;
  virtual int isChanged() = 0;
  virtual void setChanged(int changed) = 0;
  virtual int isReadOnly() = 0;
};
