// The window's controls on the page: the port the core reads and writes them through, and the
// page's event handlers, which turn a click, a tap or a key into one call of the window's
// handler for it. Controls behave as on the desktop: a box's write runs its change handler only
// when the value changes; one radio button is always ticked; the list always has a selection.

// The boxes with a change handler: the single rows, 0 to 9, and all rows 1 to 9.
const BoxesWithHandler = new Set([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13]);

const ListMoves = {
  ArrowUp: (index) => index - 1,
  ArrowDown: (index) => index + 1,
  Home: () => 0,
  End: (index, count) => count - 1,
  // The four items fill the list, so a page up or down reaches the end.
  PageUp: () => 0,
  PageDown: (index, count) => count - 1,
};

const RadioMoves = { ArrowUp: -1, ArrowLeft: -1, ArrowDown: 1, ArrowRight: 1 };

const range = (from, to) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

export class Form4Controls {
  // `handlers` holds the window's event handlers: Button1Click, Button2Click, Button3Click,
  // CheckBoxChange(number), ListBox1Change and WakeTimerAt(due or null).
  constructor(form, handlers) {
    this.form = form;
    this.handlers = handlers;
    const control = (name) => form.querySelector(`#${name}`);
    this.boxes = [null, ...range(1, 14).map((n) => control(`CheckBox${n}`).querySelector('input'))];
    this.radios = [null, ...range(1, 3).map((n) => control(`RadioButton${n}`).querySelector('input'))];
    this.labels = [null, ...range(1, 4).map((n) => control(`Label${n}`).firstElementChild)];
    this.list = control('ListBox1');
    this.items = [...this.list.children];
    this.listIndex = this.items.findIndex((item) => item.getAttribute('aria-selected') === 'true');

    // Tab and Shift+Tab visit these, hidden ones skipped.
    this.tabOrder = [
      control('Button1'), control('Button2'), ...this.boxes.slice(1, 11), ...this.radios.slice(1),
      this.boxes[11], this.boxes[12], this.list, this.boxes[13], control('Button3'), this.boxes[14],
    ];

    for (const number of [1, 2, 3]) {
      control(`Button${number}`).addEventListener('click', () => handlers[`Button${number}Click`]());
    }
    this.boxes.forEach((input, number) => {
      input?.addEventListener('change', () => this.BoxChanged(number));
    });
    this.radios.forEach((input, number) => {
      input?.addEventListener('change', () => this.RadioTicked(number));
      input?.addEventListener('keydown', (event) => this.RadioKey(event, number));
    });
    this.list.addEventListener('pointerdown', (event) => this.ListPress(event));
    // The list takes the focus by hand, and a press must select no text.
    this.list.addEventListener('mousedown', (event) => event.preventDefault());
    this.list.addEventListener('keydown', (event) => this.ListKey(event));
    form.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // The port (drill/window_port.h); controls are numbered as in their names.

  IsChecked(box) {
    return this.boxes[box].checked;
  }

  SetChecked(box, checked) {
    const input = this.boxes[box];
    if (input.checked === checked) return;
    input.checked = checked;
    this.BoxChanged(box);
  }

  SetVisible(box, visible) {
    this.boxes[box].parentElement.hidden = !visible;
  }

  IsRadioChecked(button) {
    return this.radios[button].checked;
  }

  ListIndex() {
    return this.listIndex;
  }

  SetLabelText(label, text) {
    this.labels[label].textContent = text;
  }

  WakeTimerAt(due) {
    this.handlers.WakeTimerAt(due);
  }

  // Tab and Shift+Tab, wrapping around at both ends of the order.
  MoveFocus(backward) {
    const order = this.tabOrder;
    const current = order.indexOf(document.activeElement);
    const step = backward ? -1 : 1;
    let index = current >= 0 ? current : backward ? order.length : -1;
    for (let tries = 0; tries < order.length; ++tries) {
      index = (index + step + order.length) % order.length;
      const candidate = order[index];
      if (!candidate.closest('[hidden]')) {
        candidate.focus();
        return;
      }
    }
  }

  // The page's event handlers.

  BoxChanged(box) {
    if (BoxesWithHandler.has(box)) this.handlers.CheckBoxChange(box);
  }

  // Each radio button is its own group for the browser, so that each one takes the focus by
  // Tab; ticking one unticks the others here.
  RadioTicked(button) {
    if (!this.radios[button].checked) return;
    this.radios.forEach((input, number) => {
      if (input && number !== button) input.checked = false;
    });
  }

  RadioKey(event, button) {
    const step = RadioMoves[event.key];
    if (step === undefined) return;
    event.preventDefault();
    const target = this.radios[button + step];
    if (!target) return;
    target.focus();
    if (!target.checked) target.click();
  }

  SelectItem(index) {
    if (index < 0 || index >= this.items.length || index === this.listIndex) return;
    this.items[this.listIndex]?.setAttribute('aria-selected', 'false');
    this.items[index].setAttribute('aria-selected', 'true');
    // A screen reader follows the selection while the list has the focus.
    this.list.setAttribute('aria-activedescendant', this.items[index].id);
    this.listIndex = index;
    this.handlers.ListBox1Change();
  }

  // A press on another item selects it; a press on the selected item or on empty space only
  // focuses the list. Moving while pressed changes nothing.
  ListPress(event) {
    if (event.button !== 0) return;
    this.list.focus({ preventScroll: true });
    const item = event.target.closest('[role="option"]');
    if (item) this.SelectItem(this.items.indexOf(item));
  }

  ListKey(event) {
    const move = ListMoves[event.key];
    if (move) {
      event.preventDefault();
      this.SelectItem(Math.max(0, Math.min(this.items.length - 1,
                                           move(this.listIndex, this.items.length))));
    } else if (event.key === ' ' || event.key === 'a' || event.key === 'Escape') {
      event.preventDefault();
    }
  }
}
