// How the page shows the rules' stable names (the names talvenor-cli
// writes) to a reader of Traditional Chinese. Only words for display: every
// verdict comes from the rules module.
'use strict';

Talvenor.labels = {
  reason: {
    'ok': '合法',
    'empty': '空白',
    'wrong-length': '長度錯誤',
    'bad-letter': '第一碼不是英文字母',
    'bad-form': '格式錯誤',
    'impossible-second': '第二碼不可能',
    'bad-checksum': '檢查碼錯誤',
  },
  kind: {
    'national': '身分證',
    'resident': '居留證（新式）',
    'resident-old': '居留證（舊式）',
    // 統一編號: whether it passes the rule of before 2023 as well.
    'ubn-legacy': '統一編號（新舊規則皆合）',
    'ubn-2023': '統一編號（僅合 2023 年起的規則）',
  },
  gender: { 'male': '男性', 'female': '女性' },
  // How sure a find in a text is (scan's confidence).
  confidence: { 'high': '高', 'medium': '中', 'low': '低' },
  // The label of `name` in `group`, with the name itself when the page has
  // no word for it; empty for none.
  of(group, name) {
    if (name === null || name === undefined || name === '') return '';
    return this[group][name] ?? String(name);
  },
};
