// What the page holds from one event to the next: its language, the file dropped, the words
// of the status line and the views drawn, which a change of language draws again.
import { otherLanguage, translate } from "./texts.mjs";

export class PageState {
  language = "he";
  // The dropped file: {name, fixed: the name of its repaired list}.
  file = null;
  status = { key: "", values: {}, trouble: false };
  #draws = [];

  text(key, values) {
    return translate(this.language, key, values);
  }

  switchLanguage() {
    this.language = otherLanguage(this.language);
  }

  // A new file: the views of the one before are no longer drawn.
  take(file) {
    this.file = file;
    this.#draws = [];
  }

  // Draws a view with draw, now and again after each change of language.
  draw(draw) {
    draw();
    this.#draws.push(draw);
  }

  redraw() {
    for (const draw of this.#draws) {
      draw();
    }
  }

  say(key, values = {}, trouble = false) {
    this.status = { key, values, trouble };
  }
}
