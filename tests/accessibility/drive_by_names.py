#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Drives the running desktop program by accessible names and actions alone,
# as a screen reader user would: chooses a folder in the folder list through
# the list's Selection, another through the entry's own action, adds it to
# the summary, opens the totals and reads the report, then checks that every
# control of the main window has a name.
#
#   drive_by_names.py FOLDER_NAME EXPECTED_PATH OTHER_NAME OTHER_PATH
import sys
import time

import pyatspi

folder_name, expected_path, other_name, other_path = sys.argv[1:5]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_for(what, find, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            found = find()
        except Exception:  # the tree changes while it is read
            found = None
        if found:
            return found
        time.sleep(0.2)
    fail("no " + what)


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "dirvek":
            return app
    return None


def descendant(root, role, name=None):
    return pyatspi.findDescendant(
        root, lambda a: a is not None and a.getRoleName() == role and (name is None or a.name == name))


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def act(accessible, action_name):
    actions = accessible.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action_name:
            actions.doAction(i)
            return
    fail("%s %r has no action %s" % (accessible.getRoleName(), accessible.name, action_name))


app = wait_for("program on the accessibility bus", program)
window = wait_for("main window", lambda: descendant(app, "frame", "Dirvek"))

# Every control of the main window has a name a screen reader can say.
for role in ("push button", "check box", "text", "list", "combo box"):
    for control in pyatspi.findAllDescendants(window, lambda a: a is not None and a.getRoleName() == role):
        if control.getState().contains(pyatspi.STATE_SHOWING) and not control.name:
            fail("a %s without a name (description %r, in %s %r)"
                 % (role, control.description, control.parent.getRoleName(), control.parent.name))
for name in ("Open", "Save", "Print Summary", "Copy"):
    wait_for("toolbar button " + name, lambda: descendant(window, "push button", name))

folders = wait_for("folder list", lambda: descendant(window, "list", "Folders"))
if folders.description != "Select Current Folder":
    fail("the folder list's description is %r" % folders.description)
size_line = wait_for("folder size line", lambda: descendant(window, "text", "Folder Size"))
summary = wait_for("summary box", lambda: descendant(window, "text", "Summary"))

# Choose a folder by selecting it in the list, as a screen reader selects a
# drive in the drive list: through the list's Selection interface.
try:
    selection = folders.querySelection()
except NotImplementedError:
    fail("the folder list offers no Selection (its interfaces: %s)" % ", ".join(folders.get_interfaces()))
other = wait_for("entry " + other_name, lambda: descendant(folders, "list item", other_name))
other_index = other.getIndexInParent()
if not selection.selectChild(other_index):
    fail("selecting %s through Selection answered no" % other_name)
wait_for("folder size line naming " + other_path, lambda: text_of(size_line).endswith(" " + other_path))
if selection.nSelectedChildren != 1 or not selection.isChildSelected(other_index):
    fail("after selecting %s: %d chosen" % (other_name, selection.nSelectedChildren))
if selection.getSelectedChild(0).name != other_name:
    fail("the chosen entry reads %r" % selection.getSelectedChild(0).name)
# A list box always keeps one entry chosen.
if selection.clearSelection() or selection.nSelectedChildren != 1:
    fail("the folder list let its choice be cleared")

# Choose the folder through its own accessible action, as a screen reader does.
item = wait_for("entry " + folder_name, lambda: descendant(folders, "list item", folder_name))
act(item, "Toggle")
wait_for("folder size line naming " + expected_path, lambda: text_of(size_line).endswith(" " + expected_path))

act(descendant(window, "push button", "Add to Summary"), "Press")
wait_for("entry in the summary", lambda: (expected_path + "\n") in text_of(summary))

# The totals window is modal: its action answers only once it closes.
pyatspi.setTimeout(1500, -1)
try:
    act(descendant(window, "menu item", "Summary Totals"), "Press")
except Exception:
    pass
totals = wait_for("Summary Totals window",
                  lambda: descendant(app, "dialog", "Summary Totals") or descendant(app, "frame", "Summary Totals"))
report = wait_for("report box", lambda: descendant(totals, "text", "Summary Totals"))
report_text = text_of(report)
if "Level " not in report_text or " = " not in report_text:
    fail("the report reads %r" % report_text)
try:
    act(descendant(totals, "push button", "OK"), "Press")
except Exception:
    pass
print("report:\n" + report_text)
print("PASS")
