// The page's way to the rules: each call goes to a Web Worker that holds the
// WebAssembly rules module and comes back as a promise. The worker is made
// from the text of TalvenorRulesWorker (rules-worker.js) through a blob:
// URL, which Chromium allows also for a page opened from disk, where a
// worker loaded by URL is refused.
'use strict';

window.Talvenor = window.Talvenor || {};

Talvenor.RulesWorker = class RulesWorker {
  constructor() {
    const text = `(${TalvenorRulesWorker})();`;
    const url = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
    this.worker = new Worker(url);
    URL.revokeObjectURL(url);
    this.calls = new Map();
    this.nextId = 1;
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => {
      for (const call of this.calls.values()) call.reject(new Error(event.message));
      this.calls.clear();
    };
  }

  // Runs the worker's operation `op`; `onProgress` gets its reports.
  call(op, args = [], onProgress = null) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.calls.set(id, { resolve, reject, onProgress });
      this.worker.postMessage({ id, op, args });
    });
  }

  receive({ id, result, error, progress }) {
    const call = this.calls.get(id);
    if (!call) return;
    if (progress) {
      if (call.onProgress) call.onProgress(progress);
      return;
    }
    this.calls.delete(id);
    if (error !== undefined) call.reject(new Error(error));
    else call.resolve(result);
  }

  terminate() {
    this.worker.terminate();
    for (const call of this.calls.values()) call.reject(new Error('stopped'));
    this.calls.clear();
  }
};

// The worker that answers the window twin and the masking view at once; a
// bulk check has a worker of its own, so that it never keeps them waiting.
Talvenor.rules = new Talvenor.RulesWorker();
